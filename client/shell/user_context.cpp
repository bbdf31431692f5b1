#include "client/shell/user_context.h"

UserContext CurrentUserContext() { return {}; }
