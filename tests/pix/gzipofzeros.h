#pragma once

#include <cstddef>
#include <string>

// The gzip form of so many zero bytes: about a thousandth of the size, inflating
// to the whole of it. Shared by the tests and the benchmark of refused answers.
std::string gzipOfZeros(size_t size);
