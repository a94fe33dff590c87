#pragma once

// "Add all" of the commodity deduction dialog with 200 listed products, its entry calls
// in one round trip against one call after the other; prints the settings.add_all_...
// figures. Returns the exit status of the benchmark (0 when it ran with the same result
// both ways).
int runDeductionAddAllBench();
