/* The mark of what the library exports: everything else is hidden (-fvisibility=hidden) and a
   linker version script keeps it so. Shared by the C++ headers and the C one. */
#ifndef MORVANE_EXPORT_H
#define MORVANE_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define MORVANE_API __attribute__((visibility("default")))
#else
#define MORVANE_API
#endif

#endif
