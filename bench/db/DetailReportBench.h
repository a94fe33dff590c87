#pragma once

// The detail report's data call for 30 business days of the large venue, against a
// plain select of the same checkouts; prints db.detail_30_days_ratio. Returns the exit
// status of the benchmark (0 when it ran).
int runDetailReportBench();
