/* Stand-in for a USB-DMX driver library of "Drivers.zip": a real shared object with the file
 * name the driver scripts copy and link, answering with its name and version. */
const char *sample_driver_name(void)
{
    return DRIVER_NAME;
}
