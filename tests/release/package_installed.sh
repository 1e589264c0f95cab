#!/usr/bin/env bash
# The release's Debian package as a user gets it: installed by apt-get (dpkg
# where apt-get is missing), both commands answer from /usr/games in their
# protocols, the manual page, the documentation and the xboard engine-list
# file lie where their readers look, and removing the package leaves none
# of its files behind. Skipped unless run as root with dpkg, and where a
# package named rookery is installed already (it is not ours to remove).
#
# usage: package_installed.sh DEB VERSION
set -euo pipefail
deb=$(realpath "$1")
version=$2
if [ "$(id -u)" -ne 0 ] || ! command -v dpkg >/dev/null; then
  echo "not root, or dpkg missing: skipped"
  exit 77
fi
# dpkg's state of the package: empty or not-installed when it is not there.
state() { dpkg-query -W -f '${db:Status-Status}' rookery 2>/dev/null || true; }
if [ -n "$(state)" ] && [ "$(state)" != not-installed ]; then
  echo "a package rookery is on this system already ($(state)): skipped"
  exit 77
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
remove() {
  if command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 rookery >/dev/null
  else
    dpkg --purge rookery >/dev/null
  fi
}
trap '[ -z "$(state)" ] || [ "$(state)" = not-installed ] || remove' EXIT

if command -v apt-get >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" >/dev/null
else
  dpkg -i "$deb" >/dev/null
fi
[ "$(dpkg-query -W -f '${Version}' rookery)" = "$version" ] || fail "installed version is not $version"
mapfile -t files < <(dpkg -L rookery | while read -r path; do [ -d "$path" ] || echo "$path"; done)
printf '%s\n' "${files[@]}"

# The commands, on the PATH of a Debian user (games come last).
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
for command in rookery rookery-uci; do
  [ "$(PATH=$user_path command -v $command)" = "/usr/games/$command" ] || fail "$command is not /usr/games/$command"
done
mapfile -t lines < <(/usr/games/rookery --version)
[ "${lines[0]}" = "rookery $version" ] || fail "--version printed '${lines[0]}'"
[[ ${#lines[@]} -eq 2 && ${lines[1]} == *"GPL version 3 or later"* ]] || fail "--version's licence line: '${lines[*]:1}'"

# The xboard mode: a move from the book answers 1. e4, a foreign line is refused.
answer=$(printf 'xboard\nnew\ne2e4\nhello\nquit\n' | /usr/games/rookery --seed 1)
grep -Eq '^move [a-h][1-8][a-h][1-8]$' <<<"$answer" || fail "xboard mode answered: $answer"
grep -qx 'Illegal move: hello' <<<"$answer" || fail "xboard mode answered: $answer"

# The UCI mode, as an interface drives it: quit only after the bestmove.
coproc uci { /usr/games/rookery-uci; }
printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 3\n' >&"${uci[1]}"
transcript=""
while IFS= read -r -t 60 line <&"${uci[0]}"; do
  transcript+="$line"$'\n'
  [[ $line == bestmove* ]] && break
done
echo quit >&"${uci[1]}"
wait "$uci_PID" || fail "rookery-uci ended with an error"
grep -qx "id name rookery $version" <<<"$transcript" || fail "no id name rookery $version in: $transcript"
grep -qx 'readyok' <<<"$transcript" || fail "no readyok in: $transcript"
grep -Eq '^bestmove [a-h][1-8][a-h][1-8]' <<<"$transcript" || fail "no bestmove in: $transcript"

# The engine-list file where xboard reads it (the folder of Debian's own
# engines, such as fairymax), naming a command on the user's PATH.
plugins=/usr/share/games/plugins/xboard
if dpkg-query -W fairymax >/dev/null 2>&1; then
  plugins=$(dirname "$(dpkg -L fairymax | grep '/plugins/xboard/.*\.eng$' | head -n 1)")
fi
[ -f "$plugins/rookery.eng" ] || fail "no rookery.eng in $plugins"
engine=$(sed -n 2p "$plugins/rookery.eng")
[ -n "$(PATH=$user_path command -v "$engine")" ] || fail "rookery.eng names '$engine', not on the PATH"

# The manual page of both commands, and the documentation Debian asks for.
for page in rookery rookery-uci; do
  zcat "/usr/share/man/man6/$page.6.gz" | grep -q "^\.TH ROOKERY 6 .*rookery $version" || fail "manual page $page"
done
grep -q '^License: GPL-3+' /usr/share/doc/rookery/copyright || fail "copyright"
zcat /usr/share/doc/rookery/changelog.gz | head -n 1 | grep -q "^rookery ($version)" || fail "changelog"

# Removed, it leaves nothing behind.
remove
trap - EXIT
[ -z "$(state)" ] || [ "$(state)" = not-installed ] || fail "dpkg still holds the package: $(state)"
for file in "${files[@]}"; do
  [ ! -e "$file" ] && [ ! -L "$file" ] || fail "$file left behind"
done
echo "installed, used and removed: ${#files[@]} files"
