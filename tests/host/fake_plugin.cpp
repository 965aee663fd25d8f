// A library that loads but exports none of the plug-in's entry points.
extern "C" __attribute__((visibility("default"))) int notThePlugin()
{
    return 0;
}
