// The engine's state as a whole: what module entry gives its initial values
// at the start of every instance.
#pragma once

// Gives the stage, the clock, the roster, the scene director, the stepping,
// the random source and the pacing their initial values, as a new instance's
// data segment would hold them. Frees nothing: the roster's bitmaps went with
// the previous run.
void ResetEngineState();
