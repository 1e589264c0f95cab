// The strengths the page offers, weakest first. Each is what the page sends
// before the engine's move in a game without a clock:
//   name         shown in the list and in the PGN ("rookery (Club)")
//   description  the rest of the list's line
//   options      UCI setoption lines sent before the search (an empty list
//                leaves the engine's options as the page set them)
//   go           the limits of the go line ("depth 3", "movetime 1500")
// A game with a clock plays on the clock instead of the go limits; the
// options still apply. `default_level` is the one selected at first.
// The levels up to "Full strength" are the engine's UCI_Elo levels (the
// README's "How strong it is"); each names every option it depends on,
// since options stay set from one game to the next.
const level = (elo) => ["setoption name Search value classic", "setoption name UCI_LimitStrength value true",
                        `setoption name UCI_Elo value ${elo}`];
export const levels = [
    {name: "Beginner", description: "Elo 490, for someone who has just learned the moves",
     options: level(490), go: "movetime 1000"},
    {name: "Novice", description: "Elo 680, sees simple threats, misses many", options: level(680),
     go: "movetime 1000"},
    {name: "Casual", description: "Elo 910, a casual player", options: level(910), go: "movetime 1000"},
    {name: "Club", description: "Elo 1330, a club player", options: level(1330), go: "movetime 1000"},
    {name: "Strong", description: "Elo 1540, a strong club player", options: level(1540), go: "movetime 1000"},
    {name: "Full strength", description: "Elo 1750 at blitz, more with time, 1.5 seconds a move",
     options: ["setoption name Search value classic", "setoption name UCI_LimitStrength value false"],
     go: "movetime 1500"},
    {name: "Strongest", description: "the full search, 5 seconds a move",
     options: ["setoption name UCI_LimitStrength value false", "setoption name Search value full"],
     go: "movetime 5000"},
];

export const default_level = 3;
