// Program entry of Tempril.
#include "TemprilMain.h"

int main(int argc, char** argv)
{
    return TemprilMain(argc, argv);
}
