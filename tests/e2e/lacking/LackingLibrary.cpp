// A shared library that opens but offers none of the functions the tool asks for: tests put it in place of a
// library that the tool loads at first use.
extern "C" int tempril_lacking_library_marker()
{
    return 0;
}
