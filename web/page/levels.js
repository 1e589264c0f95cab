// The strengths the page offers, weakest first. Each is what the page sends
// before the engine's move in a game without a clock:
//   name         shown in the list and in the PGN ("rookery (Club)")
//   description  the rest of the list's line
//   options      UCI setoption lines sent before the search (an empty list
//                leaves the engine's options as the page set them)
//   go           the limits of the go line ("depth 3", "movetime 1500")
// A game with a clock plays on the clock instead of the go limits; the
// options still apply. `default_level` is the one selected at first.
export const levels = [
    {name: "Beginner", description: "looks one move ahead", options: [], go: "depth 1"},
    {name: "Casual", description: "three moves ahead", options: [], go: "depth 3"},
    {name: "Quick", description: "half a second a move", options: [], go: "movetime 500"},
    {name: "Club", description: "1.5 seconds a move", options: [], go: "movetime 1500"},
    {name: "Strong", description: "5 seconds a move", options: [], go: "movetime 5000"},
    {name: "Strongest", description: "the full search, 5 seconds a move",
     options: ["setoption name Search value full"], go: "movetime 5000"},
];

export const default_level = 3;
