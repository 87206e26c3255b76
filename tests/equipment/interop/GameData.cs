// Reads and writes inventory files with the framework's own binary formatter, so the tests can check
// the game's files against it. The assembly is named GameData (version 0.0.0.0) and its Item has the
// game's persisted fields in the game's order, which is what the formatter puts into the stream.
//
//   GameData.exe dump FILE              prints the list (format below), exit 1 with the message on failure
//   GameData.exe write FILE [CAPACITY]  builds a list from the lines on standard input and writes it
//   GameData.exe catalog FILE           writes the game's 36-item catalog, built as the game builds it
//
// One line per list entry, in both directions:
//   item ID NAME RARITY LEVEL POWER HEALTH PETPOWER FIRERATE DESCRIPTION EQUIPMENTTYPE COUNT
// ID numbers the distinct records in order of first appearance (a repeated ID is the same record);
// a string is "s" followed by the hex of its UTF-8 bytes, or "~" for null; `write` makes equal strings
// one string object. `dump` starts with
//   list SIZE CAPACITY
// and `write` takes the same lines (the "list" line is not needed).

using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("0.0.0.0")]

[Serializable]
public class Item {
  public string name;
  public int rarity;
  public int level;
  public int power;
  public int health;
  public int petPower;
  public int firerate;
  public string description;
  public int equipmentType;
  public int count;

  public Item(string name, int rarity, int level, int power, int health, int petPower, int firerate,
              string description, int equipmentType) {
    this.name = name;
    this.rarity = rarity;
    this.level = level;
    this.power = power;
    this.health = health;
    this.petPower = petPower;
    this.firerate = firerate;
    this.description = description;
    this.equipmentType = equipmentType;
  }
}

public static class Program {
  static string Encode(string s) {
    if (s == null) return "~";
    var hex = new StringBuilder("s");
    foreach (byte b in Encoding.UTF8.GetBytes(s)) hex.Append(b.ToString("x2"));
    return hex.ToString();
  }

  static string Decode(string token) {
    if (token == "~") return null;
    if (token.Length == 0 || token[0] != 's') throw new FormatException("bad string token " + token);
    var bytes = new byte[(token.Length - 1) / 2];
    for (int i = 0; i < bytes.Length; ++i) bytes[i] = Convert.ToByte(token.Substring(1 + 2 * i, 2), 16);
    // Equal texts become one string object, as the game's own literals are.
    return string.Intern(Encoding.UTF8.GetString(bytes));
  }

  static void Save(string file, List<Item> list) {
    using (var stream = File.Create(file)) new BinaryFormatter().Serialize(stream, list);
  }

  static int Dump(string file) {
    List<Item> list;
    using (var stream = File.OpenRead(file)) list = (List<Item>)new BinaryFormatter().Deserialize(stream);
    var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
    stdout.Write("list " + list.Count + " " + list.Capacity + "\n");
    var seen = new List<Item>();
    foreach (Item it in list) {
      int id = seen.FindIndex(x => ReferenceEquals(x, it));
      if (id < 0) {
        id = seen.Count;
        seen.Add(it);
      }
      stdout.Write("item " + id + " " + Encode(it.name) + " " + it.rarity + " " + it.level + " " + it.power + " " +
                   it.health + " " + it.petPower + " " + it.firerate + " " + Encode(it.description) + " " +
                   it.equipmentType + " " + it.count + "\n");
    }
    stdout.Flush();
    return 0;
  }

  static int Write(string file, int capacity) {
    var list = capacity >= 0 ? new List<Item>(capacity) : new List<Item>();
    var records = new Dictionary<int, Item>();
    string line;
    var stdin = new StreamReader(Console.OpenStandardInput(), Encoding.UTF8);
    while ((line = stdin.ReadLine()) != null) {
      string[] f = line.Split(' ');
      if (f[0] != "item") continue;
      int id = int.Parse(f[1]);
      Item it;
      if (!records.TryGetValue(id, out it)) {
        it = new Item(Decode(f[2]), int.Parse(f[3]), int.Parse(f[4]), int.Parse(f[5]), int.Parse(f[6]),
                      int.Parse(f[7]), int.Parse(f[8]), Decode(f[9]), int.Parse(f[10]));
        it.count = int.Parse(f[11]);
        records[id] = it;
      }
      list.Add(it);
    }
    Save(file, list);
    return 0;
  }

  // The catalog as the game builds it: every text a literal, so equal texts are one string object.
  internal static List<Item> Catalog() {
    var items = new List<Item>();
    items.Add(new Item("Wooden Shield", 0, 1, 0, 20, 0, 5, "A makeshift shield for the commoner, cheap but weak.", 1));
    items.Add(new Item("Steel Shield", 0, 1, 0, 25, 0, 5, "The standard shield made out of the toughest steel.", 1));
    items.Add(new Item("Steel Shield", 1, 1, 0, 30, 0, 5, "The standard shield made out of the toughest steel.", 1));
    items.Add(new Item("Golden Shield", 1, 1, 0, 35, 0, 5, "A shield made out of the purest gold.", 1));
    items.Add(new Item("Golden Shield", 2, 1, 0, 40, 0, 5, "A shield made out of the purest gold.", 1));
    items.Add(new Item("Crystal Shield", 1, 1, 0, 45, 0, 5, "A rare shield that formed through ancient crystals.", 1));
    items.Add(new Item("Crystal Shield", 2, 1, 0, 50, 0, 5, "A rare shield that formed through ancient crystals.", 1));
    items.Add(new Item("Crystal Shield", 3, 1, 0, 55, 0, 5, "A rare shield that formed through ancient crystals.", 1));
    items.Add(new Item("Dragon Shield", 2, 1, 10, 60, 0, 5, "A shield made out of unbreakable dragon scales.", 1));
    items.Add(new Item("Dragon Shield", 3, 1, 15, 65, 0, 5, "A shield made out of unbreakable dragon scales.", 1));
    items.Add(new Item("Broken Sickle", 0, 1, 10, 0, 0, 5, "Something that was found on the ground... you can barely make out what it is.", 0));
    items.Add(new Item("Sickle", 0, 1, 15, 0, 0, 5, "A standard sickle, its purpose unchanged.", 0));
    items.Add(new Item("Sickle", 1, 1, 20, 0, 0, 5, "A standard sickle, its purpose unchanged.", 0));
    items.Add(new Item("Scythe", 0, 1, 15, 0, 0, 5, "An upgraded weapon with a longer blade.", 0));
    items.Add(new Item("Scythe", 1, 1, 20, 0, 0, 5, "An upgraded weapon with a longer blade.", 0));
    items.Add(new Item("Pitchfork", 0, 1, 15, 0, 0, 5, "A standard pitchfork that is good for offense.", 0));
    items.Add(new Item("Pitchfork", 1, 1, 20, 0, 0, 5, "A standard pitchfork that is good for offense.", 0));
    items.Add(new Item("Reinforced Pitchfork", 1, 1, 18, 0, 0, 5, "A strengthened pitchfork that will strike your enemies down.", 0));
    items.Add(new Item("Reinforced Pitchfork", 2, 1, 23, 0, 0, 5, "A strengthened pitchfork that will strike your enemies down.", 0));
    items.Add(new Item("Crystal Spear", 1, 1, 25, 0, 0, 5, "A sharp weapon that deals great damage to your foes.", 0));
    items.Add(new Item("Crystal Spear", 2, 1, 30, 0, 0, 5, "A sharp weapon that deals great damage to your foes.", 0));
    items.Add(new Item("Enchanted Spear", 2, 1, 30, 0, 0, 5, "A thin yet powerful weapon, further enchanted by magic.", 0));
    items.Add(new Item("Enchanted Spear", 3, 1, 35, 0, 0, 5, "A thin yet powerful weapon, further enchated by magic.", 0));
    items.Add(new Item("Phantom Gun", 3, 1, 50, 0, 0, 5, "A gun rumoured to hold immense power.", 0));
    for (int r = 0; r < 4; ++r)
      items.Add(new Item("Calico Cat", r, 1, 0, 0, 20 + 10 * r, 5, "A fast attacking pet, its shots of furballs explode upon contact with your enemies.", 2));
    for (int r = 0; r < 4; ++r)
      items.Add(new Item("Black Crow", r, 1, 0, 0, 20 + 10 * r, 5, "Feathers rain like arrows as it flaps its wings in triple bursts.", 2));
    for (int r = 0; r < 4; ++r)
      items.Add(new Item("American Shepherd Dog", r, 1, 0, 0, 20 + 10 * r, 5, "Its bark can shatter the bones of your enemies.", 2));
    return items;
  }

  public static int Main(string[] args) {
    try {
      if (args.Length >= 2 && args[0] == "dump") return Dump(args[1]);
      if (args.Length >= 2 && args[0] == "write") return Write(args[1], args.Length > 2 ? int.Parse(args[2]) : -1);
      if (args.Length >= 2 && args[0] == "catalog") {
        Save(args[1], Catalog());
        return 0;
      }
      Console.Error.WriteLine("usage: GameData.exe dump|write|catalog FILE [CAPACITY]");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
      return 1;
    }
  }
}
