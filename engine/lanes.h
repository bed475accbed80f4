// The lane finder: a top edge for a new walker whose band of rows meets no
// band of a walker already in the roster.
#pragma once

#include <cstdint>

// Returns the new walker's top edge for a band laneHeight rows tall, or -1 when
// no gap is tall enough. Draws two random numbers when it returns a row, none
// when it returns -1.
int16_t FindLane(int16_t laneHeight);
