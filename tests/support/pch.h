#pragma once
#include "../../src/pch.h"
#include <QtTest>
