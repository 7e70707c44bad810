#pragma once
// What the player calls each item: "Grass" ... "Yellow lamp" for the blocks, the ingots and the
// tree sapling; "" for an empty slot or any value that is no item.
const char* ItemName(int id);
