"""The rules of chess for the match harness (tools/duel), which is the referee
of its games: positions from FEN, the legal moves, moves in coordinate
notation (e2e4, e7e8q) and in SAN, and how a game ends (mate, stalemate,
threefold repetition, the fifty-move rule, insufficient material).

Squares are 0..63, a1 = 0, b1 = 1, ..., h8 = 63.  A board is a list of 64
entries: None or a piece letter, upper case for White ("PNBRQK"), lower
case for Black.  A move is a tuple (from, to, promotion) with the promotion
piece as a lower-case letter or "".  Positions are values: make_move returns
a new position and leaves the old one as it was.
"""

FILES = "abcdefgh"
START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def square_name(sq):
    return FILES[sq & 7] + str((sq >> 3) + 1)


def parse_square(text):
    if len(text) != 2 or text[0] not in FILES or text[1] not in "12345678":
        raise ValueError(f"bad square {text!r}")
    return FILES.index(text[0]) + 8 * (int(text[1]) - 1)


def _steps(deltas):
    """For every square, the squares one step away in each direction."""
    table = []
    for sq in range(64):
        f, r = sq & 7, sq >> 3
        table.append([(r + dr) * 8 + f + df for df, dr in deltas
                      if 0 <= f + df < 8 and 0 <= r + dr < 8])
    return table


def _rays(deltas):
    """For every square, the ray of squares in each direction, nearest first."""
    table = []
    for sq in range(64):
        f, r = sq & 7, sq >> 3
        rays = []
        for df, dr in deltas:
            ray, nf, nr = [], f + df, r + dr
            while 0 <= nf < 8 and 0 <= nr < 8:
                ray.append(nr * 8 + nf)
                nf, nr = nf + df, nr + dr
            if ray:
                rays.append(ray)
        table.append(rays)
    return table


KNIGHT = _steps([(1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1)])
KING = _steps([(1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)])
DIAGONALS = _rays([(1, 1), (1, -1), (-1, 1), (-1, -1)])
LINES = _rays([(1, 0), (-1, 0), (0, 1), (0, -1)])

# Castling: right letter -> (king from, king to, rook from, rook to,
# squares that must be empty, squares the king must not be attacked on).
CASTLING = {
    "K": (4, 6, 7, 5, (5, 6), (4, 5, 6)),
    "Q": (4, 2, 0, 3, (1, 2, 3), (4, 3, 2)),
    "k": (60, 62, 63, 61, (61, 62), (60, 61, 62)),
    "q": (60, 58, 56, 59, (57, 58, 59), (60, 59, 58)),
}
# A move from or to one of these squares takes away these castling rights.
RIGHTS_LOST = {4: "KQ", 0: "Q", 7: "K", 60: "kq", 56: "q", 63: "k"}


def is_white(piece):
    return piece.isupper()


class Position:
    __slots__ = ("board", "white", "castling", "ep", "halfmove", "fullmove")

    def __init__(self, board, white, castling, ep, halfmove, fullmove):
        self.board = board          # 64 entries, see the module's note
        self.white = white          # True: White to move
        self.castling = castling    # the rights still held, a subset of "KQkq"
        self.ep = ep                # the square a pawn just skipped, or None
        self.halfmove = halfmove    # plies since the last capture or pawn move
        self.fullmove = fullmove

    @classmethod
    def from_fen(cls, fen):
        """Read a FEN (the move counters may be missing); ValueError when it
        is not a playable position."""
        fields = fen.split()
        if len(fields) < 4:
            raise ValueError(f"FEN needs at least 4 fields: {fen!r}")
        rows = fields[0].split("/")
        if len(rows) != 8:
            raise ValueError(f"FEN needs 8 ranks: {fen!r}")
        board = [None] * 64
        for i, row in enumerate(rows):
            rank, f = 7 - i, 0
            for ch in row:
                if ch.isdigit():
                    f += int(ch)
                elif ch in "PNBRQKpnbrqk":
                    if f > 7:
                        raise ValueError(f"rank too long in FEN: {fen!r}")
                    board[rank * 8 + f] = ch
                    f += 1
                else:
                    raise ValueError(f"bad piece {ch!r} in FEN: {fen!r}")
            if f != 8:
                raise ValueError(f"rank of {f} squares in FEN: {fen!r}")
        if fields[1] not in ("w", "b"):
            raise ValueError(f"bad side to move in FEN: {fen!r}")
        castling = "" if fields[2] == "-" else fields[2]
        if any(c not in "KQkq" for c in castling):
            raise ValueError(f"bad castling rights in FEN: {fen!r}")
        # Keep only the rights whose king and rook stand at home.
        castling = "".join(c for c in "KQkq" if c in castling
                           and board[CASTLING[c][0]] == ("K" if c.isupper() else "k")
                           and board[CASTLING[c][2]] == ("R" if c.isupper() else "r"))
        ep = None if fields[3] == "-" else parse_square(fields[3])
        halfmove = int(fields[4]) if len(fields) > 4 else 0
        fullmove = int(fields[5]) if len(fields) > 5 else 1
        pos = cls(board, fields[1] == "w", castling, ep, halfmove, max(fullmove, 1))
        if board.count("K") != 1 or board.count("k") != 1:
            raise ValueError(f"FEN needs one king of each colour: {fen!r}")
        if any(board[s] in ("P", "p") for s in list(range(8)) + list(range(56, 64))):
            raise ValueError(f"pawn on the first or last rank in FEN: {fen!r}")
        if pos.attacked(pos.king_square(not pos.white), pos.white):
            raise ValueError(f"the side not to move is in check in FEN: {fen!r}")
        return pos

    def fen(self):
        rows = []
        for rank in range(7, -1, -1):
            row, empty = "", 0
            for f in range(8):
                piece = self.board[rank * 8 + f]
                if piece is None:
                    empty += 1
                else:
                    row += (str(empty) if empty else "") + piece
                    empty = 0
            rows.append(row + (str(empty) if empty else ""))
        ep = self.capturable_ep()
        return (f"{'/'.join(rows)} {'w' if self.white else 'b'} {self.castling or '-'} "
                f"{square_name(ep) if ep is not None else '-'} "
                f"{self.halfmove} {self.fullmove}")

    def king_square(self, white):
        return self.board.index("K" if white else "k")

    def attacked(self, sq, by_white):
        """Whether a piece of the given colour attacks the square."""
        b = self.board
        knight, king, pawn = ("N", "K", "P") if by_white else ("n", "k", "p")
        bishop_like = ("B", "Q") if by_white else ("b", "q")
        rook_like = ("R", "Q") if by_white else ("r", "q")
        for s in KNIGHT[sq]:
            if b[s] == knight:
                return True
        for s in KING[sq]:
            if b[s] == king:
                return True
        # A white pawn attacks upward: it stands one rank below the square.
        f, r = sq & 7, sq >> 3
        pr = r - 1 if by_white else r + 1
        if 0 <= pr < 8:
            for pf in (f - 1, f + 1):
                if 0 <= pf < 8 and b[pr * 8 + pf] == pawn:
                    return True
        for rays, sliders in ((DIAGONALS[sq], bishop_like), (LINES[sq], rook_like)):
            for ray in rays:
                for s in ray:
                    if b[s] is not None:
                        if b[s] in sliders:
                            return True
                        break
        return False

    def in_check(self):
        return self.attacked(self.king_square(self.white), not self.white)

    def pseudo_moves(self):
        b, white = self.board, self.white
        moves = []
        own = str.isupper if white else str.islower
        for sq in range(64):
            piece = b[sq]
            if piece is None or not own(piece):
                continue
            kind = piece.upper()
            if kind == "P":
                self._pawn_moves(sq, moves)
            elif kind in "NK":
                for to in (KNIGHT if kind == "N" else KING)[sq]:
                    if b[to] is None or not own(b[to]):
                        moves.append((sq, to, ""))
            else:
                rays = []
                if kind in "BQ":
                    rays += DIAGONALS[sq]
                if kind in "RQ":
                    rays += LINES[sq]
                for ray in rays:
                    for to in ray:
                        if b[to] is None:
                            moves.append((sq, to, ""))
                        else:
                            if not own(b[to]):
                                moves.append((sq, to, ""))
                            break
        for right in (("K", "Q") if white else ("k", "q")):
            if right in self.castling:
                k_from, k_to, _r_from, _r_to, empty, safe = CASTLING[right]
                if all(b[s] is None for s in empty) and \
                        not any(self.attacked(s, not white) for s in safe):
                    moves.append((k_from, k_to, ""))
        return moves

    def _pawn_moves(self, sq, moves):
        b, white = self.board, self.white
        step = 8 if white else -8
        start_rank, last_rank = (1, 7) if white else (6, 0)
        f, r = sq & 7, sq >> 3

        def add(to):
            if to >> 3 == last_rank:
                moves.extend((sq, to, p) for p in "qrbn")
            else:
                moves.append((sq, to, ""))

        to = sq + step
        if b[to] is None:
            add(to)
            if r == start_rank and b[to + step] is None:
                moves.append((sq, to + step, ""))
        for df in (-1, 1):
            if 0 <= f + df < 8:
                to = sq + step + df
                target = b[to]
                if (target is not None and is_white(target) != white) or to == self.ep:
                    add(to)

    def make_move(self, move):
        """The position after a move (taken to be at least pseudo-legal)."""
        frm, to, promo = move
        b = self.board[:]
        piece = b[frm]
        captured = b[to]
        kind = piece.upper()
        if kind == "P" and to == self.ep:
            b[to + (-8 if self.white else 8)] = None   # the pawn taken in passing
            captured = "p"
        if kind == "K" and abs(to - frm) == 2:
            for right, (k_from, k_to, r_from, r_to, _e, _s) in CASTLING.items():
                if k_from == frm and k_to == to:
                    b[r_to], b[r_from] = b[r_from], None
        b[to] = (promo.upper() if self.white else promo) if promo else piece
        b[frm] = None
        castling = self.castling
        for sq in (frm, to):
            for lost in RIGHTS_LOST.get(sq, ""):
                castling = castling.replace(lost, "")
        ep = None
        if kind == "P" and abs(to - frm) == 16:
            ep = (frm + to) // 2
        halfmove = 0 if kind == "P" or captured is not None else self.halfmove + 1
        return Position(b, not self.white, castling, ep, halfmove,
                        self.fullmove + (0 if self.white else 1))

    def legal_moves(self):
        legal = []
        for move in self.pseudo_moves():
            after = self.make_move(move)
            if not after.attacked(after.king_square(self.white), after.white):
                legal.append(move)
        return legal

    def capturable_ep(self):
        """The en passant square when a capture there is legal, else None."""
        if self.ep is not None and any(
                m[1] == self.ep and self.board[m[0]] in ("P", "p") for m in self.legal_moves()):
            return self.ep
        return None

    def repetition_key(self):
        """What makes two positions the same for the repetition rule: the
        pieces, the side to move, the castling rights, and the en passant
        square only when a capture there is legal."""
        return (tuple(self.board), self.white, self.castling, self.capturable_ep())

    def insufficient_material(self):
        """Neither side can mate by any series of legal moves: bare kings, a
        lone minor piece, or bishops only, all on squares of one colour."""
        minors = []
        for sq, piece in enumerate(self.board):
            if piece is None or piece in "Kk":
                continue
            if piece in "PpRrQq":
                return False
            minors.append((piece, sq))
        if len(minors) <= 1:
            return True
        if all(p in "Bb" for p, _ in minors):
            colours = {((sq & 7) + (sq >> 3)) & 1 for _, sq in minors}
            return len(colours) == 1
        return False

    # ---- notation ----------------------------------------------------------

    def move_from_uci(self, text):
        """The legal move that coordinate text names, or None."""
        text = text.strip()
        if len(text) not in (4, 5):
            return None
        try:
            frm, to = parse_square(text[0:2]), parse_square(text[2:4])
        except ValueError:
            return None
        promo = text[4:].lower()
        for move in self.legal_moves():
            if move[0] == frm and move[1] == to and move[2] == promo:
                return move
        return None

    def san(self, move, legal=None):
        frm, to, promo = move
        piece = self.board[frm].upper()
        if piece == "K" and abs(to - frm) == 2:
            text = "O-O" if to > frm else "O-O-O"
        else:
            capture = self.board[to] is not None or (piece == "P" and to == self.ep)
            if piece == "P":
                text = (FILES[frm & 7] + "x" if capture else "") + square_name(to)
                if promo:
                    text += "=" + promo.upper()
            else:
                legal = self.legal_moves() if legal is None else legal
                rivals = [m for m in legal if m[1] == to and m[0] != frm
                          and self.board[m[0]] == self.board[frm]]
                hint = ""
                if rivals:
                    if all((m[0] & 7) != (frm & 7) for m in rivals):
                        hint = FILES[frm & 7]
                    elif all((m[0] >> 3) != (frm >> 3) for m in rivals):
                        hint = str((frm >> 3) + 1)
                    else:
                        hint = square_name(frm)
                text = piece + hint + ("x" if capture else "") + square_name(to)
        after = self.make_move(move)
        if after.in_check():
            text += "#" if not after.legal_moves() else "+"
        return text

    def move_from_san(self, text):
        """The legal move that SAN text names, or None."""
        want = text.strip().rstrip("+#!?")
        want = want.replace("0-0-0", "O-O-O").replace("0-0", "O-O")
        legal = self.legal_moves()
        for move in legal:
            if self.san(move, legal).rstrip("+#") == want:
                return move
        return None


def move_to_uci(move):
    return square_name(move[0]) + square_name(move[1]) + move[2]


def game_end(pos, keys):
    """How the game stands after a move: None while it goes on, else
    (result, reason) with reason one of "checkmate", "stalemate",
    "insufficient material", "fifty-move rule", "threefold repetition".
    keys: the repetition keys of the positions since the last capture or
    pawn move, the present one last."""
    if not pos.legal_moves():
        if pos.in_check():
            return ("0-1" if pos.white else "1-0"), "checkmate"
        return "1/2-1/2", "stalemate"
    if pos.insufficient_material():
        return "1/2-1/2", "insufficient material"
    if pos.halfmove >= 100:
        return "1/2-1/2", "fifty-move rule"
    if keys and keys.count(keys[-1]) >= 3:
        return "1/2-1/2", "threefold repetition"
    return None


def perft(pos, depth):
    if depth == 0:
        return 1
    moves = pos.legal_moves()
    if depth == 1:
        return len(moves)
    return sum(perft(pos.make_move(m), depth - 1) for m in moves)
