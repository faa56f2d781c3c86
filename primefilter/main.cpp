// primefilter: writes "Prime" for every prime read from standard input,
// until a negative number.
#include "count_primes.h"
#include "filter.h"
#include "is_prime.h"

int main()
{
    return run_filter(number_test{is_prime, count_primes}, "Prime\n");
}
