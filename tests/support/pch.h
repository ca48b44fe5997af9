#pragma once
#include "../../src/pch.h"
#include <QtTest>
#ifdef _WIN32
#include "support/jsontostring.h"
#endif
