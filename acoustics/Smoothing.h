// Fractional-octave smoothing of a measured response, and the logarithmic frequency grids the
// equaliser fit and the overlay work on. C++ only.
#pragma once

#include "presets/MeasurementFile.h"

#include <span>
#include <vector>

// Frequencies from lo to hi, both included, evenly spaced on a logarithmic scale with at least
// perOctave points per octave. One point (lo) when hi is not above lo; empty when lo is not a
// positive number or perOctave is below 1.
std::vector<double> LogFrequencyGrid(double lo, double hi, int perOctave);

// The measurement's level at each frequency, smoothed over a window 1/fraction octave wide
// centred on it (fraction 3, 6, 12, ...; 0 or below: no smoothing, the level LevelAt reads).
//
// The window averages power, not decibels: the curve between two points runs straight in dB
// over log frequency as LevelAt reads it, and the mean of 10^(L/10) over the window is taken in
// closed form segment by segment, so every point of a dense measurement counts and a narrow dip
// fills in while a narrow peak keeps most of its height. The window is clipped to the measured
// span; a frequency outside the span takes the level at the nearer end.
std::vector<double> SmoothedLevels(const Measurement &measurement, int fraction, std::span<const double> hz);
