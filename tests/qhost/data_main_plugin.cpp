// A loadable library whose REALPluginMain is a number, not a function.
extern "C" {
__attribute__((visibility("default"))) int REALPluginMain = 5;
}
