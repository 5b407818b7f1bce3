#ifndef SONO_API_H
#define SONO_API_H

// C interface of the interactive audio library.

#if defined(__GNUC__)
#define SONO_API __attribute__((visibility("default")))
#else
#define SONO_API
#endif

#endif
