// A module that lets an exception out of an export, as a careless one
// might; says on stdout which of its exports ran.
#include "korva/plugin.h"

#include <cstdio>
#include <stdexcept>

extern "C" {

KORVA_EXPORT void KORVA_CALL DBSync(void *, void *, void *)
{
    std::puts("DBSync ran");
}

KORVA_EXPORT void KORVA_CALL Ex_F_RegrasCTe(void *, unsigned char)
{
    throw std::runtime_error("the screen could not be opened");
}

KORVA_EXPORT void KORVA_CALL LibExit(void)
{
    std::puts("LibExit ran");
    std::fflush(stdout);
}
}
