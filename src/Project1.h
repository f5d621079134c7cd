// The program's project description.
#pragma once

#include "runtime/Project.h"

const runtime::ProjectDescription& Project1();
