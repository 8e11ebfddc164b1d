#include "probelink/TestSuite.h"

TestSuite::TestSuite() = default;
TestSuite::~TestSuite() = default;
