// perfectfilter: writes "Perfect" for every perfect number, and for every 1,
// read from standard input, until a negative number.
#include "count_perfect.h"
#include "filter.h"
#include "is_perfect.h"

int main()
{
    return run_filter(number_test{is_perfect, count_perfect}, "Perfect\n");
}
