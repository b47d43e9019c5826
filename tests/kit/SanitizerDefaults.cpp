// Linked into every test program of a build with -DZN_SANITIZE only. Tests
// that ask for more memory than can be had expect null, not an abort.
extern "C" __attribute__((visibility("default"))) const char *__asan_default_options() { return "allocator_may_return_null=1"; }
