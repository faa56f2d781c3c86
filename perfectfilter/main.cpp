// perfectfilter: writes "Perfect" for every perfect number, and for every 1,
// read from standard input, until a negative number.
#include "filter.h"
#include "is_perfect.h"

int main()
{
    return run_filter(test_each<is_perfect>, "Perfect\n");
}
