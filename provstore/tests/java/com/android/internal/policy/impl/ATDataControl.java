// The factory service's class, as the library sees it: the 23 natives and a check of each one
// against the partition file of the board root the test runs in.
package com.android.internal.policy.impl;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;

public class ATDataControl {
    native boolean cipluskey_burn_byvalue(int[] key, int length, long id);
    native long ciplus_id_get();
    native boolean cipluskey_clean();
    native boolean ciplus_is_null();
    native boolean hdcpkey_burn_byvalue(int type, int[] key, int length, long id);
    native boolean hdcpkey_burn_bypath(int type, String path);
    native int[] hdcp_ksv_get(int type);
    native long hdcp_id_get(int type);
    native boolean hdcpkey_clean(int type);
    native boolean hdcp_is_null(int type);
    native boolean mac_burn(int[] mac);
    native int[] mac_get();
    native boolean mac_clean();
    native boolean barcode_set(String code);
    native String barcode_get();
    native boolean barcode_clean();
    native boolean alldata_clean();
    native boolean eeprom_wb(int offset, int value);
    native boolean eeprom_bw(int offset, int fill, int size);
    native int kaz_fac_data_write(int record, int[] values);
    native int[] kaz_fac_data_read(int record);
    native int wex_fac_data_write(int record, int[] values);
    native int[] wex_fac_data_read(int record);

    static final int USED = 11264;
    static Path root;
    static Path partition;
    static int checks = 0;
    static int failures = 0;

    static void check(boolean ok, String what) {
        checks++;
        if (!ok) {
            failures++;
            System.out.println("FAIL: " + what);
        }
    }

    static void eq(int[] got, int[] want, String what) {
        check(Arrays.equals(got, want), what + ": got " + Arrays.toString(got) + " want " + Arrays.toString(want));
    }

    static void eq(long got, long want, String what) {
        check(got == want, what + ": got " + got + " want " + want);
    }

    static void eq(Object got, Object want, String what) {
        check(got == null ? want == null : got.equals(want), what + ": got " + got + " want " + want);
    }

    static void erase() throws IOException {
        byte[] b = new byte[USED];
        Arrays.fill(b, (byte) 0xFF);
        Files.createDirectories(partition.getParent());
        Files.write(partition, b);
    }

    static int[] at(int offset, int len) throws IOException {
        byte[] all = Files.readAllBytes(partition);
        int[] out = new int[len];
        for (int i = 0; i < len; i++) out[i] = all[offset + i] & 0xFF;
        return out;
    }

    static void put(int offset, int... values) throws IOException {
        try (RandomAccessFile f = new RandomAccessFile(partition.toFile(), "rw")) {
            f.seek(offset);
            for (int v : values) f.write(v);
        }
    }

    static int[] filled(int len, int value) {
        int[] a = new int[len];
        Arrays.fill(a, value);
        return a;
    }

    // A 512-byte HDCP 1.x key: 20 one bits in its selection vector and its own sum at 320.
    static int[] hdcpKey() {
        int[] k = new int[512];
        int[] ksv = {0xFF, 0xFF, 0x0F, 0x00, 0x00};
        System.arraycopy(ksv, 0, k, 0, 5);
        for (int i = 5; i < 320; i++) k[i] = (i * 7) & 0xFF;
        for (int i = 322; i < 512; i++) k[i] = i & 0xFF;
        int sum = 0;
        for (int i = 0; i < 320; i++) sum += k[i];
        int expected = (0x10000 - (sum % 65535)) % 65535;
        k[320] = expected & 0xFF;
        k[321] = expected >> 8;
        return k;
    }

    public static void main(String[] args) throws Exception {
        root = Paths.get(System.getenv("BOARD_ROOT"));
        partition = root.resolve("dev/block/platform/halvo_mci.0/by-name/factorydata");
        System.loadLibrary("provstore");
        ATDataControl n = new ATDataControl();
        // One call for a peer test that reads the partition another way (the factory UART).
        if (args.length == 2 && args[0].equals("barcode_set")) System.exit(n.barcode_set(args[1]) ? 0 : 1);
        int[] erasedMac = {255, 255, 255, 255, 255, 240};

        erase();
        // MAC record.
        eq(n.mac_get(), erasedMac, "mac_get on an erased partition");
        check(n.mac_burn(new int[] {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}), "mac_burn");
        eq(at(512, 14), new int[] {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01},
           "MAC record at 512");
        eq(n.mac_get(), new int[] {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, "mac_get after mac_burn");
        check(n.mac_burn(new int[] {0x102, 0x34}), "mac_burn of two values");
        eq(n.mac_get(), new int[] {0x02, 0x34, 0, 0, 0, 0}, "missing MAC values are 0, low 8 bits kept");
        check(!n.mac_burn(null), "mac_burn(null)");
        check(n.mac_clean(), "mac_clean");
        eq(at(512, 14), filled(14, 0), "MAC record after mac_clean");
        eq(n.mac_get(), erasedMac, "mac_get after mac_clean");

        // HDCP 1.x key.
        eq(n.hdcp_id_get(1), 0, "hdcp_id_get(1)");
        eq(n.hdcp_ksv_get(1), new int[5], "hdcp_ksv_get(1)");
        eq(n.hdcp_ksv_get(0), filled(5, 255), "hdcp_ksv_get(0) erased");
        check(!n.hdcp_is_null(0), "hdcp_is_null(0) erased");
        int[] key = hdcpKey();
        check(n.hdcpkey_burn_byvalue(0, key, 600, 42), "hdcpkey_burn_byvalue, length above the array's");
        eq(at(1024, 512), key, "HDCP key at 1024");
        eq(at(1539, 10), "0000000042".chars().toArray(), "HDCP id at 1539");
        eq(at(1536, 2), new int[] {255, 255}, "HDCP checksum slot untouched");
        eq(n.hdcp_id_get(0), 42, "hdcp_id_get(0)");
        check(n.hdcp_is_null(0), "hdcp_is_null(0) with a key");
        eq(n.hdcp_ksv_get(0), Arrays.copyOf(key, 5), "hdcp_ksv_get(0)");
        check(!n.hdcpkey_burn_byvalue(0, null, 512, 1), "hdcpkey_burn_byvalue(null)");
        check(!n.hdcpkey_burn_byvalue(0, key, 512, 1L << 40), "an id beyond 32 bits");
        check(!n.hdcpkey_burn_byvalue(0, key, 512, -1000000000L), "an id beyond 10 characters");
        key[0] = 0x7F;
        check(!n.hdcpkey_burn_byvalue(0, key, 512, 7), "19 one bits");
        eq(n.hdcp_id_get(0), 42, "refused keys leave the stored one");
        byte[] before = Files.readAllBytes(partition);
        int[] key2 = new int[1016];
        for (int i = 0; i < key2.length; i++) key2[i] = (i * 7 + 1) & 0xFF;
        check(!n.hdcpkey_burn_byvalue(1, key2, 1016, 5), "HDCP 2.x key of 1016 bytes is not reported as stored");
        check(Arrays.equals(Files.readAllBytes(partition), before), "HDCP 2.x key leaves the partition");
        check(n.hdcpkey_clean(0), "hdcpkey_clean(0)");
        eq(at(1024, 512), new int[512], "HDCP key after hdcpkey_clean");
        check(!n.hdcp_is_null(0), "hdcp_is_null(0) after clean");
        before = Files.readAllBytes(partition);
        check(!n.hdcpkey_clean(1), "hdcpkey_clean(1) cleans no HDCP 2.x key and says so");
        check(Arrays.equals(Files.readAllBytes(partition), before), "hdcpkey_clean(1) leaves the partition");

        byte[] keyFile = new byte[512];
        for (int i = 0; i < 512; i++) keyFile[i] = (byte) (i * 3);
        Files.createDirectories(root.resolve("data"));
        Files.write(root.resolve("data/qrnHDCPkey0000000042.bin"), keyFile);
        check(n.hdcpkey_burn_bypath(0, "/data/qrnHDCPkey0000000042.bin"), "hdcpkey_burn_bypath");
        eq(at(1024, 3), new int[] {0, 3, 6}, "key file at 1024");
        check(!n.hdcpkey_burn_bypath(0, "/data/none.bin"), "hdcpkey_burn_bypath of a missing file");
        check(!n.hdcpkey_burn_bypath(0, null), "hdcpkey_burn_bypath(null)");

        // Barcode.
        check(n.barcode_set("SN-0123456789"), "barcode_set");
        eq(n.barcode_get(), "SN-0123456789", "barcode_get");
        String thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
        check(n.barcode_set(thirty), "barcode of 30 characters");
        eq(n.barcode_get(), thirty, "barcode of 30 characters back");
        check(!n.barcode_set(thirty + "4"), "barcode of 31 characters");
        check(!n.barcode_set(null), "barcode_set(null)");
        // Text comes back as the text that was set.
        for (String text : new String[] {"\u00E9\u00E9\u00E9", "SN-\u20AC42", "\uD83D\uDE00-1", "a\u0000b"}) {
            check(n.barcode_set(text), "barcode_set " + text);
            eq(n.barcode_get(), text, "barcode_get " + text);
        }
        put(2048, 6, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9);
        eq(n.barcode_get(), "\u00E9\u00E9\u00E9", "UTF-8 bytes of another writer");
        put(2048, 4, 0xF0, 0x9F, 0x98, 0x80);
        eq(n.barcode_get(), "\uD83D\uDE00", "4-byte UTF-8 of another writer");
        put(2048, 4, 0xC3, 0x28, 0xFF, 0x80);
        eq(n.barcode_get(), "\u00C3(\u00FF\u0080", "barcode of bytes that are no UTF-8");
        put(2048, 2, 0xC0, 0xAF);
        eq(n.barcode_get(), "\u00C0\u00AF", "an overlong form is no UTF-8");
        check(n.barcode_clean(), "barcode_clean");
        eq(at(2048, 31), filled(31, 255), "barcode after barcode_clean");
        eq(n.barcode_get(), null, "barcode_get after barcode_clean");

        // CI+ key.
        int[] ci = new int[100];
        for (int i = 0; i < ci.length; i++) ci[i] = (i * 13 + 1) & 0xFF;
        check(!n.ciplus_is_null(), "ciplus_is_null erased");
        check(n.cipluskey_burn_byvalue(ci, 100, 7), "cipluskey_burn_byvalue");
        eq(at(5120, 100), ci, "CI+ key at 5120");
        eq(at(10755, 2), new int[] {100, 0}, "CI+ length at 10755");
        eq(n.ciplus_id_get(), 7, "ciplus_id_get");
        check(n.ciplus_is_null(), "ciplus_is_null with a key");
        check(!n.cipluskey_burn_byvalue(null, 10, 1), "cipluskey_burn_byvalue(null)");
        check(!n.cipluskey_burn_byvalue(new int[20], 20, 1), "an all-zero CI+ key");
        check(n.cipluskey_clean(), "cipluskey_clean");
        eq(at(5120, 6144), new int[6144], "CI+ region after cipluskey_clean");
        check(!n.ciplus_is_null(), "ciplus_is_null after clean");
        eq(n.ciplus_id_get(), 0, "ciplus_id_get after clean");

        // Common-data records.
        int[] fifty = new int[50];
        for (int i = 0; i < 50; i++) fifty[i] = i + 1;
        eq(n.kaz_fac_data_write(2, fifty), 1, "kaz_fac_data_write(2, 50 values)");
        eq(at(2560 + 30, 1), new int[] {40}, "device id length byte");
        eq(n.kaz_fac_data_read(2), Arrays.copyOf(fifty, 40), "kaz_fac_data_read(2)");
        eq(n.kaz_fac_data_read(1), null, "kaz_fac_data_read of an empty record");
        eq(n.kaz_fac_data_write(8, fifty), 0, "kaz record 8");
        eq(n.kaz_fac_data_read(8), null, "kaz_fac_data_read(8)");
        eq(n.kaz_fac_data_write(-1, fifty), 0, "kaz record -1");
        eq(n.kaz_fac_data_write(0, new int[0]), 0, "kaz_fac_data_write of an empty array");
        eq(n.kaz_fac_data_write(0, null), 0, "kaz_fac_data_write(null)");
        eq(n.kaz_fac_data_write(7, new int[] {3}), 1, "kaz MMode");
        eq(n.kaz_fac_data_read(7), new int[] {3}, "kaz MMode back");
        before = Files.readAllBytes(partition);
        eq(n.wex_fac_data_write(1, fifty), 0, "wex_fac_data_write(1)");
        check(Arrays.equals(Files.readAllBytes(partition), before), "wex record 1 writes nothing");
        eq(n.wex_fac_data_read(2), null, "wex_fac_data_read(2)");
        eq(n.wex_fac_data_write(4, fifty), 1, "wex_fac_data_write(4)");
        eq(n.wex_fac_data_read(4), Arrays.copyOf(fifty, 13), "wex_fac_data_read(4)");
        eq(n.kaz_fac_data_read(4), Arrays.copyOf(fifty, 13), "the same record through kaz");

        // EEPROM-style writes.
        check(n.eeprom_wb(5, 0x1AB), "eeprom_wb");
        eq(at(2565, 1), new int[] {0xAB}, "eeprom_wb byte");
        check(n.eeprom_bw(200, 0x5A, 300), "eeprom_bw of 300 bytes");
        eq(at(2760, 300), filled(300, 0x5A), "every byte of eeprom_bw");
        before = Files.readAllBytes(partition);
        check(!n.eeprom_bw(500, 1, 20), "eeprom_bw past the area");
        check(!n.eeprom_wb(512, 1), "eeprom_wb past the area");
        check(!n.eeprom_bw(0, 1, -1), "eeprom_bw of a negative size");
        check(!n.eeprom_wb(-1, 1), "eeprom_wb at a negative offset");
        check(Arrays.equals(Files.readAllBytes(partition), before), "refused writes leave the partition");

        // Erase everything.
        check(n.mac_burn(new int[] {1, 2, 3, 4, 5, 6}), "mac_burn before alldata_clean");
        check(n.hdcpkey_burn_byvalue(0, hdcpKey(), 512, 9), "HDCP key before alldata_clean");
        check(n.alldata_clean(), "alldata_clean");
        eq(at(0, 31), new int[31], "first 31 bytes");
        eq(at(512, 14), new int[14], "MAC record");
        eq(at(1024, 512), new int[512], "HDCP key");
        eq(at(2048, 31), filled(31, 255), "barcode");

        // Without a partition nothing works, and nothing crashes.
        Files.delete(partition);
        check(!n.alldata_clean(), "alldata_clean without a partition");
        eq(n.mac_get(), new int[6], "mac_get without a partition");
        eq(n.barcode_get(), null, "barcode_get without a partition");
        eq(n.kaz_fac_data_read(0), null, "kaz_fac_data_read without a partition");
        eq(n.kaz_fac_data_write(0, new int[] {1}), 0, "kaz_fac_data_write without a partition");
        eq(n.wex_fac_data_write(0, new int[] {1}), 0, "wex_fac_data_write without a partition");
        eq(n.hdcp_ksv_get(0), new int[5], "hdcp_ksv_get without a partition");
        check(!n.ciplus_is_null(), "ciplus_is_null without a partition");
        check(!n.mac_burn(new int[] {1, 2, 3, 4, 5, 6}), "mac_burn without a partition");
        check(!Files.exists(partition), "the partition is never created");

        System.out.println("ATDataControl: " + (checks - failures) + " of " + checks + " checks passed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
