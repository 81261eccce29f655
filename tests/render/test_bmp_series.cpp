/*
 * Checks slice file names from a table: numbers below 10 gain a leading zero, 100 and 101 keep
 * three digits.
 */
#include <gtest/gtest.h>

#include "render/bmp_series.h"

TEST(SliceFileName, TwoDigitsUpTo99ThenAllDigits) {
  struct Row { int n; const char* name; };
  const Row rows[] = {{1, "Screen01.bmp"},  {9, "Screen09.bmp"},   {10, "Screen10.bmp"},
                      {99, "Screen99.bmp"}, {100, "Screen100.bmp"}, {101, "Screen101.bmp"}};
  for (const Row& r : rows) EXPECT_EQ(SliceFileName(r.n), r.name) << r.n;
}
