#include "cli/BatchTool.h"
#include "history/MovieStateFolder.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char** argv)
{
    // QtCore only for the arguments: no display, no event loop.
    QCoreApplication application(argc, argv);
    std::ios::sync_with_stdio(false);
    plix::BatchTool tool(std::cout, std::cerr, plix::MovieStateFolder::DefaultBase());
    const int status = tool.Run(QCoreApplication::arguments());
    std::cout.flush();
    return status;
}
