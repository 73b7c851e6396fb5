// The launcher: hands the files it is given to a running main window.
int main()
{
    return 0;
}
