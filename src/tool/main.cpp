// kvtool: the editor's companion command line; reads an installation like the editor does.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    err << "usage: kvtool <command> [options]\n";
    return 2;
}
