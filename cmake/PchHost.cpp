// Compiled only so that its target makes the precompiled header others reuse.
int main() { return 0; }
