#include <cstdio>

// The application shell (menu-bar panel, controller, settings) is not built yet; say so
// plainly instead of pretending to run.
int main() {
    std::puts("Ordalux: the application shell is not built yet; run scripts/test.sh to exercise the engine.");
    return 0;
}
