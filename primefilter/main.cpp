// primefilter: writes "Prime" for every prime read from standard input,
// until a negative number.
#include "filter.h"
#include "is_prime.h"

int main()
{
    return run_filter(test_each<is_prime>, "Prime\n");
}
