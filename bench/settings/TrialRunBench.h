#pragma once

// The trial run of an edited performance formula over 30 business days of the large
// venue, against the same aggregate computed by one plain SQL statement; prints
// settings.trial_run_round_trips and settings.trial_run_ratio. Returns the exit status
// of the benchmark (0 when it ran).
int runTrialRunBench();
