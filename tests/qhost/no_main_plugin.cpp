// A loadable library that exports something, but no REALPluginMain.
extern "C" int NotAPlugin() { return 0; }
