// The backend this build runs with. The middleware layer replaces this one function.
#include "linewarden/FacBackend.h"

FacBackend* CreateFacBackend() { return new MissingFacBackend(); }
