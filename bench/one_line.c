/* The floor of a program's start-up: a C program that prints one line. */
#include <stdio.h>

int main(void)
{
    puts("one line");
    return 0;
}
