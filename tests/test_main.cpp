// Every test runs the headless host with scripted keys only: a service call
// that would start the host on its own finds that, and nothing waits on a
// terminal.
#include <cstdlib>

#include <gtest/gtest.h>

#ifdef _WIN32
int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
#endif

int main(int argc, char** argv)
{
    setenv("PCHOST", "headless", 1);
    setenv("PCHOST_KEYS", "100000000:27", 1);  // a key far beyond any test
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
