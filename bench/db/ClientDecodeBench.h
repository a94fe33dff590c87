#pragma once

// The detail rows of 30 business days of the large venue loaded into a data set, against
// fetching the same rows with raw libpq; prints db.client_decode_ratio. Returns the exit
// status of the benchmark (0 when it ran).
int runClientDecodeBench();
