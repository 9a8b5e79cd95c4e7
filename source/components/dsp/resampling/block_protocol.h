#pragma once

// How a loop talks to a processor whose output need not be as long as its input.

enum class EBlockMode {
    Start = 0,    ///< A new input block is offered.
    Continue = 1, ///< The same input block again, after the output was full.
    End = 2,      ///< There is no more input.
};

enum class EBlockResult {
    NoOutput = 0,   ///< All input is taken and nothing has come out yet.
    InputTaken = 1, ///< Offer the next block.
    CallAgain = 2,  ///< Empty the output, then call with Continue, or with End again.
    Finished = 3,
};
