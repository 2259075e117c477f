// What the runtime's load and graphics start build, for programs that link
// the runtime's objects themselves.
#ifndef RENDER_LINKED_RUNTIME_H
#define RENDER_LINKED_RUNTIME_H

void LoadLinkedRuntime();

#endif
