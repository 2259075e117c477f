// The runtime's graphics set-up linked into the test program itself, so that
// tests reach its state and put in a fake device and a fake clock.
#ifndef SETUP_FIXTURE_H
#define SETUP_FIXTURE_H

#include "tessel_test.h"
#include "graphics.h"
#include "fake_device.h"

// A test that runs the runtime against a fresh recording device.
class WithFakeDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        GraphicsDevice = &device;
        ResolutionIndex = 2;
    }
    void TearDown() override { GraphicsDevice = nullptr; }
    FakeDevice device;
};

#endif
