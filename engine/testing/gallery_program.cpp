/*
 * Process entry point that hands the arguments and exit code through.
 */
#include "engine/testing/gallery.h"

int main(int argc, char** argv) { return engine::testing::GalleryMain(argc, argv); }
