#pragma once

// Lines Qt prints about the window system that tell an operator nothing about the host: the
// offscreen platform has no size hints to pass on, and a root session without a runtime
// folder gets a default one. They are dropped; every other message of Qt passes as before.
void dropQtNoise();
