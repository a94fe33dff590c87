#pragma once

// The report procedures over 30 business days of the large venue, timed in the database
// through raw libpq against plain statements over the same checkouts: warm, right after
// a rate change, a formula change and a deduction entry change, several workstations at
// once right after a change, and the growth of the commission tables over twenty
// recomputations. Returns the exit status (0 when it ran).
int runReportQueryBench();
