// The platform's binary formatter on the game's 36-item catalog: the cost our inventory codec is
// compared with. Built together with the interop program (tests/equipment/interop/GameData.cs), which
// gives the Item class of the GameData assembly and the catalog as the game builds it, so the stream is
// byte for byte the one the game writes.
//
//   GameData.exe ROUNDS    prints "formatter encode_us E decode_us D roundtrip_us R bytes N"
//
// Each figure is the median over nine batches of ROUNDS operations, after a warm-up that lets the JIT
// compile everything.

using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

public static class FormatterBench {
  const int Batches = 9;

  static double Median(List<double> v) {
    v.Sort();
    return v[v.Count / 2];
  }

  static byte[] Encode(BinaryFormatter f, List<Item> list) {
    var stream = new MemoryStream();
    f.Serialize(stream, list);
    return stream.ToArray();
  }

  static List<Item> Decode(BinaryFormatter f, byte[] bytes) {
    return (List<Item>)f.Deserialize(new MemoryStream(bytes));
  }

  // Microseconds per call of `op`, median over the batches.
  static double Time(int rounds, Action op) {
    var perBatch = new List<double>();
    for (int b = 0; b < Batches; ++b) {
      var watch = Stopwatch.StartNew();
      for (int i = 0; i < rounds; ++i) op();
      perBatch.Add(watch.Elapsed.TotalMilliseconds * 1000.0 / rounds);
    }
    return Median(perBatch);
  }

  public static int Main(string[] args) {
    int rounds = args.Length > 0 ? int.Parse(args[0]) : 2000;
    if (rounds < 1) rounds = 1;
    var f = new BinaryFormatter();
    List<Item> catalog = Program.Catalog();
    byte[] bytes = Encode(f, catalog);
    int sink = 0;
    for (int i = 0; i < rounds; ++i) sink += Decode(f, Encode(f, catalog)).Count;
    double encode = Time(rounds, () => { sink += Encode(f, catalog).Length; });
    double decode = Time(rounds, () => { sink += Decode(f, bytes).Count; });
    double roundTrip = Time(rounds, () => { sink += Decode(f, Encode(f, catalog)).Count; });
    if (sink == 0) return 1;
    Console.WriteLine(string.Format(System.Globalization.CultureInfo.InvariantCulture,
        "formatter encode_us {0:F2} decode_us {1:F2} roundtrip_us {2:F2} bytes {3}", encode, decode, roundTrip,
        bytes.Length));
    return 0;
  }
}
