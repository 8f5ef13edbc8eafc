#include "commands/CounterCommands.h"
