/* A sample application of the download server: it prints who it is, its version, the run-time it
 * found and the brand file the installer put beside it, then ends. APP_NAME and APP_VERSION are
 * given when the server tree is built. */
#include "runtime.h"

#include <dirent.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void print_brand_files(void)
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return;
    path[length] = '\0';
    char *slash = strrchr(path, '/');
    if (slash == NULL)
        return;
    *slash = '\0';

    DIR *folder = opendir(path);
    if (folder == NULL)
        return;
    const struct dirent *entry;
    while ((entry = readdir(folder)) != NULL) {
        const size_t size = strlen(entry->d_name);
        if (size > 4 && strcmp(entry->d_name + size - 4, ".cfg") == 0)
            printf("brand file: %s\n", entry->d_name);
    }
    closedir(folder);
}

int main(void)
{
    printf("%s %s\n", APP_NAME, APP_VERSION);
    printf("run-time: %s\n", sample_runtime_version());
    print_brand_files();
    return 0;
}
