// Loads the library from a class path without the factory class: the load must fail cleanly.
public class MissingClassLoad {
    public static void main(String[] args) {
        try {
            System.loadLibrary("provstore");
            System.out.println("FAIL: the library loaded without its class");
            System.exit(1);
        } catch (UnsatisfiedLinkError e) {
            System.out.println("load refused as expected: " + e.getMessage());
        }
    }
}
