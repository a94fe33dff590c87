#pragma once

// "Add all" of the staff commission rates with 100 listed managers: the rate calls in one
// round trip against one call after the other; prints the settings.rates_add_all_...
// figures. Returns the exit status of the benchmark (0 when it ran with the same result
// both ways).
int runRatesAddAllBench();
