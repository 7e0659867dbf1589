#pragma once

// The sums of lagged products of one signal, as autocorrelations need them: for each lag l
// in firstLag..lastLag, out[l] = the sum over i = l..count-1 of x[i - l] * x[i], added in
// increasing i exactly as that plain loop would (0 for a lag of count or more). Lags are
// worked in blocks side by side so that the sums run in vector lanes; each sum keeps its
// own order, so the result is the plain loop's to the bit.
void sumLaggedProducts (const double* x, int count, int firstLag, int lastLag, double* out) noexcept;
