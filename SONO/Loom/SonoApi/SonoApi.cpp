#include "SonoApi.h"
