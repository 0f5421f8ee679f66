// The DXF library alone on a drawing, every entity handed to an adapter that keeps nothing:
// the time vorldxf's reading is held against.
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dxflib_alone DRAWING.dxf\n");
        return 2;
    }
    DL_CreationAdapter nothing;
    DL_Dxf dxf;
    return dxf.in(argv[1], &nothing) ? 0 : 1;
}
