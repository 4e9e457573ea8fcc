// A stand-in for the window library, whose entry returns 42. Built with
// STAND_IN_VERSION, it names that version; with STAND_IN_UNBOUND, its entry
// calls a function that no program has.
#ifdef STAND_IN_UNBOUND
extern "C" int joylark_function_nobody_has();
#endif

#ifdef STAND_IN_VERSION
extern "C" __attribute__((visibility("default"))) const char joylark_window_version[] =
    STAND_IN_VERSION;
#endif

struct WindowMainArguments;

extern "C" __attribute__((visibility("default"))) int
joylark_window_main(WindowMainArguments& /*arguments*/) {
#ifdef STAND_IN_UNBOUND
    return joylark_function_nobody_has();
#else
    return 42;
#endif
}
