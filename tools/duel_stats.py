"""The statistics of a match (tools/duel): score, Elo difference with its 95 %
interval, draw ratio, likelihood of superiority, and the sequential
probability ratio test that decides between two Elo hypotheses.

Elo is the logistic scale: a score s means an Elo difference of
-400 * log10(1/s - 1).  Results are counted from the first engine's side.

Two ways to count the same games:
- per game (trinomial): wins, draws and losses;
- per pair (pentanomial): the two games of one opening, colours swapped,
  scored together: 0, 0.5, 1, 1.5 or 2 points for the pair.  The two games of
  a pair share an opening, so they are not independent; the pair is, which
  is why the test below counts pairs.

The SPRT is the generalised SPRT on logistic Elo over pairs (a pair scored
0..1 as its points / 2), with s0, s1 the expected scores under elo0 and elo1.
Each hypothesis is represented by the distribution of pair results that
explains the observed counts best (maximum likelihood) among those whose
mean is s0, resp. s1: p_i = q_i / (1 + lam (x_i - s)), q the observed
frequencies, x the pair scores, lam the root that gives the mean s.  Then
    LLR = sum over outcomes of n_i * log(p1_i / p0_i),
and the test stops when LLR leaves [log(beta / (1 - alpha)), log((1 - beta) / alpha)]:
H1 (elo1) is accepted above the upper bound, H0 (elo0) below the lower one.
When a hypothesis's mean lies outside the observed scores (every pair alike,
say), each outcome not yet seen gets a weight of 0.001 pairs so that it can.
For large samples this agrees with the normal approximation
n (s1 - s0) (2 mean - s0 - s1) / (2 var) (approx_llr); for small or skewed
samples that approximation overstates the evidence, as the tests show.
"""

import math

Z95 = 1.959963984540054     # the two-sided 95 % quantile of the normal law


def elo_from_score(score):
    """Elo difference that a score (0..1) means; +-inf at 1 and 0."""
    if score <= 0:
        return -math.inf
    if score >= 1:
        return math.inf
    return -400 * math.log10(1 / score - 1)


def score_from_elo(elo):
    return 1 / (1 + 10 ** (-elo / 400))


def mean_and_variance(counts, values):
    """Mean and variance of a discrete sample: counts[i] units scored values[i]."""
    n = sum(counts)
    mean = sum(c * v for c, v in zip(counts, values)) / n
    var = sum(c * (v - mean) ** 2 for c, v in zip(counts, values)) / n
    return mean, var


def elo_interval(counts, values):
    """(elo, low, high) at 95 % from the mean score per unit and its
    standard error; the bounds are the Elo of score +- 1.96 standard errors."""
    n = sum(counts)
    mean, var = mean_and_variance(counts, values)
    margin = Z95 * math.sqrt(var / n)
    return elo_from_score(mean), elo_from_score(mean - margin), elo_from_score(mean + margin)


def trinomial(wins, draws, losses):
    return [losses, draws, wins], [0.0, 0.5, 1.0]


def pentanomial(pairs):
    """pairs: counts of pairs scoring 0, 0.5, 1, 1.5, 2 points."""
    return list(pairs), [0.0, 0.25, 0.5, 0.75, 1.0]


def los(wins, losses):
    """Likelihood of superiority: the chance that the first engine is the
    stronger one, from wins and losses (draws tell nothing about it)."""
    if wins + losses == 0:
        return 0.5
    return 0.5 * (1 + math.erf((wins - losses) / math.sqrt(2 * (wins + losses))))


def sprt_bounds(alpha, beta):
    return math.log(beta / (1 - alpha)), math.log((1 - beta) / alpha)


def approx_llr(counts, values, elo0, elo1):
    """The normal approximation of the log-likelihood ratio; 0 while every
    unit has the same score."""
    n = sum(counts)
    if n == 0:
        return 0.0
    mean, var = mean_and_variance(counts, values)
    if var <= 0:
        return 0.0
    s0, s1 = score_from_elo(elo0), score_from_elo(elo1)
    return n * (s1 - s0) * (2 * mean - s0 - s1) / (2 * var)


def nearest_distribution(freqs, values, mean):
    """The distribution of the largest likelihood for the observed
    frequencies among those with the given mean: freqs_i / (1 + lam (x_i - mean)),
    lam found by bisection (the mean of that form falls as lam grows)."""
    shifts = [x - mean for x, q in zip(values, freqs) if q > 0]
    low, high = -1 / max(shifts), 1 / -min(shifts)     # all weights stay positive

    def excess(lam):
        return sum(q * (x - mean) / (1 + lam * (x - mean))
                   for x, q in zip(values, freqs) if q > 0)
    for _ in range(200):
        mid = (low + high) / 2
        if excess(mid) > 0:
            low = mid
        else:
            high = mid
    lam = (low + high) / 2
    return [q / (1 + lam * (x - mean)) for x, q in zip(values, freqs)]


def llr(counts, values, elo0, elo1):
    """The GSPRT log-likelihood ratio of H1 (elo1) against H0 (elo0)."""
    n = sum(counts)
    if n == 0:
        return 0.0
    s0, s1 = score_from_elo(elo0), score_from_elo(elo1)
    seen = [x for x, c in zip(values, counts) if c > 0]
    weights = list(counts)
    if not all(min(seen) < s < max(seen) for s in (s0, s1)):
        weights = [c if c > 0 else 1e-3 for c in counts]
    total = sum(weights)
    freqs = [w / total for w in weights]
    p0 = nearest_distribution(freqs, values, s0)
    p1 = nearest_distribution(freqs, values, s1)
    return n * sum(q * math.log(b / a) for q, a, b in zip(freqs, p0, p1) if q > 0)


def sprt_verdict(value, alpha, beta):
    """"H1" above the upper bound, "H0" below the lower one, else None."""
    lower, upper = sprt_bounds(alpha, beta)
    if value >= upper:
        return "H1"
    if value <= lower:
        return "H0"
    return None


def format_elo(elo):
    if math.isinf(elo):
        return "+inf" if elo > 0 else "-inf"
    return f"{round(elo, 1) + 0.0:+.1f}"


def summary(wins, draws, losses, pairs=None):
    """The result lines of a match, from the first engine's side."""
    n = wins + draws + losses
    lines = []
    if n == 0:
        return ["no games"]
    points = wins + draws / 2
    elo, low, high = elo_interval(*trinomial(wins, draws, losses))
    lines.append(f"Score: {points:g}/{n} ({100 * points / n:.1f} %)  +{wins} ={draws} -{losses}")
    lines.append(f"Elo difference: {format_elo(elo)} [{format_elo(low)}, {format_elo(high)}] "
                 f"(95 %, per game)")
    if pairs is not None and sum(pairs) > 0:
        pelo, plow, phigh = elo_interval(*pentanomial(pairs))
        lines.append(f"Pairs [0, 0.5, 1, 1.5, 2 points]: {list(pairs)}  Elo {format_elo(pelo)} "
                     f"[{format_elo(plow)}, {format_elo(phigh)}] (95 %, per pair)")
    lines.append(f"Draw ratio: {100 * draws / n:.1f} %")
    lines.append(f"LOS: {100 * los(wins, losses):.1f} %")
    return lines
